# Run by CPack on the staged files before it packs them (the Debian package
# only; make install is left as it is): gzips the manual pages, adds the
# copyright file, the changelog (whose latest entry must be this package's
# version) and lintian's overrides, all from packaging/. gzip -9n: the
# highest compression and no name or time stamp, so that the same sources
# make the same package.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(source "${CPACK_VELKOR_PACKAGING_DIR}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

function(gzip_into from to)
  execute_process(COMMAND gzip -9n -c "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot gzip ${from}")
  endif()
  file(CHMOD "${to}" PERMISSIONS ${readable})
endfunction()

file(GLOB pages "${root}/share/man/man*/*.[1-9]")
foreach(page ${pages})
  gzip_into("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

file(STRINGS "${source}/changelog" first_line LIMIT_COUNT 1)
set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(([^)]*)\\) " OR
   NOT CMAKE_MATCH_1 STREQUAL version)
  message(FATAL_ERROR "packaging/changelog's latest entry is not for ${version} "
                      "(it begins '${first_line}'): add an entry for this version")
endif()
gzip_into("${source}/changelog" "${doc}/changelog.Debian.gz")
file(COPY_FILE "${source}/copyright" "${doc}/copyright")
file(CHMOD "${doc}/copyright" PERMISSIONS ${readable})

if(EXISTS "${source}/lintian-overrides")
  set(overrides "${root}/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  file(COPY_FILE "${source}/lintian-overrides" "${overrides}/${CPACK_PACKAGE_NAME}")
  file(CHMOD "${overrides}/${CPACK_PACKAGE_NAME}" PERMISSIONS ${readable})
endif()
