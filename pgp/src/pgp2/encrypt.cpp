/*
 * Turns a message plan into gpg1 command lines and runs them. A product takes one of three ways: a
 * single call on the input, a clear signature made from a slightly longer copy, or a signed
 * message joined from two pieces and then stored or encrypted. The ways share the same output
 * options, and the call that needs the signer goes through run_product, with later steps run
 * directly. Errors found here come back as text in the Production, and temporary files go away on
 * each return.
 */
#include "pgp2/encrypt.hpp"

#include "engine/production.hpp"
#include "files/output.hpp"
#include "files/reading.hpp"
#include "pgp2/ring_file.hpp"

namespace pgp26::pgp2 {

namespace {

// A temporary file that is removed when it goes out of scope (it may hold
// the plaintext).
class Scratch {
  public:
    // Making the file can fail, so ok() has to be asked before path(), which dereferences the
    // optional.
    explicit Scratch(const std::string& beside) : path_(make_temporary_beside(beside)) {}
    ~Scratch() {
        if (path_) discard_output(*path_, true);
    }
    // A copy would remove the same file a second time, perhaps while the other object still needs
    // it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool ok() const { return path_.has_value(); }
    const std::string& path() const { return *path_; }

  private:
    std::optional<std::string> path_;
};

std::vector<std::string> output_options(const Session& session, const std::string& written,
                                        bool armor) {
    // --yes lets gpg1 write over an output file that exists already.
    std::vector<std::string> args = {"--pgp2", "--yes", "--output", written};
    if (armor) {
        args.push_back("--armor");
        if (!session.settings.comment.empty()) {
            args.insert(args.end(), {"--comment", session.settings.comment});
        }
    }
    if (!session.settings.compress) args.insert(args.end(), {"--compress-algo", "0"});
    return args;
}

std::string signer_name(const Key& signer) {
    // The 0x prefix makes gpg1 take this as a key ID, not as part of a user ID.
    return "0x" + long_id(signer.key_id);
}

void add_recipients(std::vector<std::string>& args, const Parties& parties) {
    for (const Recipient& r : parties.recipients)
        args.insert(args.end(), {"--recipient", r.fingerprint});
}

GpgCall call_with(std::vector<std::string> args, const std::string& input, bool to_stdout) {
    GpgCall call;
    // Ends the options, so an input named "-x" is still read as a file. Callers must therefore
    // have put in the command and its options before this.
    args.push_back("--");
    args.push_back(input);
    call.args = std::move(args);
    call.inherit_stdout = to_stdout;
    return call;
}

// The one call that makes the product from the input, for the products
// gpg1 makes in one step.
GpgCall single_call(const Session& session, const Plan& plan, const Parties& parties,
                    const std::string& written) {
    // The cases that sign dereference parties.signer, so it must be set for them. plan.sign is not
    // looked at here.
    std::vector<std::string> args = output_options(session, written, plan.armor);
    switch (plan.product) {
        case Product::encrypted:
            if (plan.text) args.push_back("--textmode");
            if (plan.eyes_only) args.push_back("--for-your-eyes-only");
            add_recipients(args, parties);
            args.push_back("--encrypt");
            break;
        case Product::clear_signed:
            // PGP 2.x dash-escapes lines that start with "From " too.
            args.insert(args.end(), {"--escape-from-lines", "--local-user",
                                     signer_name(*parties.signer), "--clearsign"});
            break;
        case Product::detached:
            if (plan.text) args.push_back("--textmode");
            args.insert(args.end(),
                        {"--local-user", signer_name(*parties.signer), "--detach-sign"});
            break;
        case Product::conventional:
            if (plan.text) args.push_back("--textmode");
            args.push_back("--symmetric");
            break;
        // make_product sends this product to signed_message(), so no command is chosen for it
        // here.
        case Product::signed_message:
            break;
    }
    return call_with(std::move(args), plan.input, written == "-");
}

// A signed message in PGP 2.x's layout: the detached signature, then the
// literal packet; stored as it is, or encrypted.
Production signed_message(Session& session, const GpgHome& home, const Plan& plan,
                          Parties& parties, const std::string& written) {
    Production p;
    // "-" names no directory, so with output to stdout the temporary files go beside the input.
    std::string beside = written == "-" ? absolute_path(plan.input) : written;
    Scratch signature(beside);
    Scratch literal(beside);
    Scratch joined(beside);
    // Tested before any gpg1 call, so the user is not asked for a pass phrase in vain.
    if (!signature.ok() || !literal.ok() || !joined.ok()) {
        p.result.err = "pgp: cannot make a temporary file beside '" + beside + "'\n";
        return p;
    }
    const Key& signer = *parties.signer;
    // Both pieces are made without armor, since their raw packets are joined byte for byte;
    // plan.armor counts only in the last call.
    std::vector<std::string> sign_args = output_options(session, signature.path(), false);
    if (plan.text) sign_args.push_back("--textmode");
    sign_args.insert(sign_args.end(), {"--local-user", signer_name(signer), "--detach-sign"});
    GpgCall sign = call_with(std::move(sign_args), plan.input, false);

    std::vector<std::string> store_args = output_options(session, literal.path(), false);
    // Text mode must be the same as for the signature: it changes the line ends that are signed,
    // and the literal packet has to match them.
    if (plan.text) store_args.push_back("--textmode");
    if (plan.eyes_only) store_args.push_back("--for-your-eyes-only");
    store_args.push_back("--store");
    GpgCall store = call_with(std::move(store_args), plan.input, false);

    // The signature comes first, as the only step here with the pass-phrase dialogue. If it fails,
    // nothing is stored or encrypted.
    p = run_product(session, home, sign, parties);
    if (!p.unlocked || !p.result.ok()) return p;
    // Only the result is replaced from here on; what run_product set in the rest of p stays.
    p.result = run_gpg(home, store);
    if (!p.result.ok()) return p;
    auto sig = read_whole_file(signature.path());
    auto lit = read_whole_file(literal.path());
    if (!sig || !lit || !fill_file(joined.path(), *sig + *lit)) {
        // Drops the result of the store call, which went well, so that it does not stand beside
        // this error.
        p.result = GpgResult{};
        p.result.err = "pgp: cannot put the signed message together\n";
        return p;
    }
    std::vector<std::string> last = output_options(session, written, plan.armor);
    // The joined file already holds packets; without this option gpg1 would wrap them in another
    // literal packet.
    last.push_back("--no-literal");
    if (plan.product == Product::encrypted) {
        add_recipients(last, parties);
        last.push_back("--encrypt");
    } else {
        last.push_back("--store");
    }
    p.result = run_gpg(home, call_with(std::move(last), joined.path(), written == "-"));
    return p;
}

// A clear signature as PGP 2.x makes it. PGP 2.x signs the text with its
// final line end and writes one more line end before the signature; gpg1
// signs the text up to its last line end. Given the text with one more line
// end, gpg1 signs the whole text and writes PGP's empty line.
Production clear_signature(Session& session, const GpgHome& home, const Plan& plan,
                           Parties& parties, const std::string& written) {
    auto text = read_whole_file(plan.input);
    Production p;
    if (!text) {
        p.result.err = "pgp: cannot read '" + plan.input + "'\n";
        return p;
    }
    // An empty text, or one without a final line end, goes to gpg1 as it is.
    if (text->empty() || text->back() != '\n') {
        return run_product(session, home, single_call(session, plan, parties, written), parties);
    }
    Scratch copy(written == "-" ? absolute_path(plan.input) : written);
    // For "hi\n" the copy holds "hi\n\n": gpg1 leaves out the last line end and signs "hi\n".
    if (!copy.ok() || !fill_file(copy.path(), *text + "\n")) {
        p.result.err = "pgp: cannot make a temporary file for the clear signature\n";
        return p;
    }
    // Only the input differs, so the options and the signer are those of the plan.
    Plan from_copy = plan;
    from_copy.input = copy.path();
    return run_product(session, home, single_call(session, from_copy, parties, written), parties);
}

}  // namespace

Production make_product(Session& session, const GpgHome& home, const Plan& plan,
                        Parties& parties, const std::string& written) {
    // An encrypted product that is also signed must be caught here: single_call would encrypt it
    // without the signature.
    bool pieces = plan.product == Product::signed_message ||
                  (plan.product == Product::encrypted && plan.sign);
    if (pieces) return signed_message(session, home, plan, parties, written);
    if (plan.product == Product::clear_signed) {
        return clear_signature(session, home, plan, parties, written);
    }
    // Left for one call: detached signatures, conventional encryption, and public-key encryption
    // without a signature.
    return run_product(session, home, single_call(session, plan, parties, written), parties);
}

}  // namespace pgp26::pgp2
