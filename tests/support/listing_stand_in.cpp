/*
 * Writes shell scripts that take the place of pgp in a test's folder and play back stored key
 * listings. The listings are copied beside the script, which finds them through its own path and
 * logs every call there. One script only prints; the other also asks questions during -kc and
 * remembers in a file that they were answered.
 */
#include "support/listing_stand_in.hpp"

namespace velkor_test {

std::string listing_fixture(const std::string& name) {
    return read_file(std::string(VELKOR_SOURCE_DIR) + "/tests/unit/keyring/listings/" + name);
}

std::string write_listing_stand_in(const TempDir& dir, const std::string& set) {
    // The scripts print these files by the same names, so the names must change together.
    for (const char* name : {"kv.txt", "kc.txt", "kvc.txt"})
        dir.write(std::string("bin/") + name, listing_fixture(set + "/" + name));
    // Each argument is logged in brackets, which keeps empty ones and spaces visible: -kv "my
    // ring" gives "call [-kv] [my ring]". Other options print no listing. Mode 0700 lets the
    // script be executed.
    return dir
        .write("bin/pgp",
               "#!/bin/sh\n"
               "here=$(dirname \"$0\")\n"
               "{ printf call; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; }"
               " >> \"$here/calls\"\n"
               "echo 'stand-in pgp: a message on standard error' >&2\n"
               "case \"$1\" in\n"
               "  -kv) cat \"$here/kv.txt\";;\n"
               "  -kc) cat \"$here/kc.txt\";;\n"
               "  -kvc) cat \"$here/kvc.txt\";;\n"
               "esac\n",
               0700)
        .string();
}

std::string write_asking_stand_in(const TempDir& dir, const std::string& set) {
    // Called for the copied listings; its bin/pgp is then written over below.
    write_listing_stand_in(dir, set);
    // The answer comes from STAND_IN_ANSWER if that is set and standard output is not a file named
    // OUTPUT.2, otherwise from /dev/tty, or from standard input if that cannot be opened. An
    // answer starting with n or N, or the end of input, exits with 1 before "updated" is made, so
    // the next -kc asks again; an empty line counts as yes. After two accepted answers, later -kc
    // calls only print the listing. The "facts" line tells whether the script leads its session,
    // and needs /proc.
    return dir
        .write("bin/pgp",
               "#!/bin/sh\n"
               "here=$(dirname \"$0\")\n"
               "{ printf call; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; }"
               " >> \"$here/calls\"\n"
               "echo 'Pretty Good Privacy(tm) 2.6.3i - Public-key encryption for the masses.' >&2\n"
               "ring=${3:-pubring.pgp}\n"
               "case \"$1\" in\n"
               "  -kv) cat \"$here/kv.txt\"; exit 0;;\n"
               "  -kvc) cat \"$here/kvc.txt\"; exit 0;;\n"
               "  -kc) ;;\n"
               "  *) exit 0;;\n"
               "esac\n"
               "read -r pid comm state ppid pgrp sid tty rest < /proc/$$/stat\n"
               "[ \"$sid\" = \"$$\" ] && lead=leader || lead=member\n"
               "echo \"$lead tty=$tty stdin=$(readlink /proc/$$/fd/0)\" >> \"$here/facts\"\n"
               "cat \"$here/kc.txt\"\n"
               "[ -e \"$here/updated\" ] && exit 0\n"
               "ask() {\n"
               "  printf '%s' \"$1\"\n"
               "  case $(readlink /proc/$$/fd/1) in\n"
               "    */OUTPUT.2) listing=1;;\n"
               "    *) listing=;;\n"
               "  esac\n"
               "  if [ -z \"$listing\" ] && [ -n \"$STAND_IN_ANSWER\" ]; then\n"
               "    answer=$STAND_IN_ANSWER\n"
               "  elif { exec 3</dev/tty; } 2>/dev/null; then\n"
               "    read -r answer <&3 || exit 1\n"
               "  else\n"
               "    echo 'cannot open tty, using stdin' >&2\n"
               "    read -r answer || exit 1\n"
               "  fi\n"
               "  case \"$answer\" in n*|N*) exit 1;; esac\n"
               "}\n"
               "printf '\\n1 \"trust parameter(s)\" need to be changed.\\n'\n"
               "ask \"Continue with '$ring' (Y/n)? \"\n"
               "ask \"Update public keyring '$ring' (Y/n)? \"\n"
               "touch \"$here/updated\"\n"
               "echo\n"
               "echo '1 \"trust parameter(s)\" changed.'\n",
               0700)
        .string();
}

}  // namespace velkor_test
