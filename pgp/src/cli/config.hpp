// PGP's settings: CONFIG.TXT (or .pgprc) in PGPPATH and +keyword=value on the
// command line, by PGP 2.6.3's syntax: case-insensitive keywords that may be
// abbreviated to a unique prefix, on/off booleans, strtol numbers, quoted or
// unquoted strings, '#' comments anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pgp26 {

struct Settings {
    std::string my_name;
    std::string pub_ring;  // empty: $PGPPATH/pubring.pgp
    std::string sec_ring;
    std::string rand_seed;
    std::string pager;
    std::string tmp;
    std::string comment;
    std::string language = "en";
    std::string charset = "noconv";
    std::string bak_ring;
    bool armor = false;
    bool text_mode = false;
    bool clear_sig = true;
    bool keep_binary = false;
    bool compress = true;
    bool show_pass = false;
    bool interactive = false;
    bool encrypt_to_self = false;
    bool auto_sign = true;
    bool legal_kludge = true;
    bool batch_mode = false;
    bool force = false;
    bool no_manual = false;
    long armor_lines = 720;
    long tz_fix = 0;
    long verbose = 1;
    long completes_needed = 1;
    long marginals_needed = 2;
    long cert_depth = 4;
    long pkcs_compat = 1;
    long make_random = 0;
};

// What one setting did. Unknown and ambiguous keywords are not errors.
enum class SettingOutcome { applied, unknown_keyword, ambiguous_keyword, error };

struct SettingResult {
    SettingOutcome outcome = SettingOutcome::applied;
    std::string message;  // PGP's wording, without the file name prefix
};

// Applies "keyword = value" (or a bare keyword on the command line, which
// means "on" for a boolean). from_command_line also admits BatchMode, Force,
// NoManual and MakeRandom.
SettingResult apply_setting(Settings& settings, std::string_view text, bool from_command_line);

struct ConfigReport {
    bool found = false;
    int errors = 0;
    std::vector<std::string> messages;  // for stderr, in order, one per line
};

// Reads a configuration file's text (as PGP does: CR, LF or CR LF; Ctrl-Z
// ends it; at most three errors). file_label prefixes the messages.
ConfigReport read_config_text(Settings& settings, std::string_view text,
                              std::string_view file_label);

}  // namespace pgp26
