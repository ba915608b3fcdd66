/*
 * Feeds a text to the chosen pager's standard input, or writes it to stdout if no pager starts.
 */
#include "pager.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "process.hpp"

namespace pgp26 {

void show_plaintext(const Session& session, const std::string& text) {
    std::string pager = session.settings.pager;
    if (pager.empty()) {
        const char* env = std::getenv("PAGER");
        if (env != nullptr) pager = env;
    }
    // Earlier buffered output must appear before anything the child prints.
    std::fflush(stdout);
    if (!pager.empty() && pager != "pgp") {
        ChildRun run;
        std::istringstream words(pager);
        // Splits at whitespace only: "less -R" gives two arguments, and quotes have no special
        // meaning.
        for (std::string w; words >> w;)
            run.argv.push_back(w);
        run.inputs.push_back({0, text});
        run.inherit_stdout = true;
        run.inherit_stderr = true;
        if (run_child(run).started) return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace pgp26
