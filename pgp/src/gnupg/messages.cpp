// The message commands' work on a GnuPG home: the default ring as gpg lists
// it, and the gpg 2.2 call that makes a planned product. A message only
// gpg1 reads (made by PGP 2.x) is decrypted with gpg1 even here.
#include <algorithm>

#include "engine/production.hpp"
#include "gnupg/gnupg_ring.hpp"
#include "openpgp/pgp2_message.hpp"

namespace pgp26 {

namespace {

std::vector<std::string> product_arguments(const Session& session, const Plan& plan,
                                       const std::string& written, const Key* signer,
                                       const std::vector<Recipient>& recipients) {
    std::vector<std::string> args = {"--yes", "--output", written};
    if (plan.armor) args.push_back("--armor");
    if (plan.armor && !session.settings.comment.empty()) {
        args.insert(args.end(), {"--comment", session.settings.comment});
    }
    if (plan.text && plan.product != Product::clear_signed) args.push_back("--textmode");
    if (plan.eyes_only && plan.product != Product::clear_signed &&
        plan.product != Product::detached) {
        args.push_back("--for-your-eyes-only");
    }
    if (!session.settings.compress) args.insert(args.end(), {"--compress-algo", "none"});
    if (signer != nullptr) args.insert(args.end(), {"--local-user", signer->fingerprint});
    for (const Recipient& r : recipients)
        args.insert(args.end(), {"--recipient", r.fingerprint});
    switch (plan.product) {
        case Product::encrypted:
            if (plan.sign) args.push_back("--sign");
            args.push_back("--encrypt");
            break;
        case Product::signed_message:
            args.push_back("--sign");
            break;
        case Product::clear_signed:
            args.push_back("--clearsign");
            break;
        case Product::detached:
            args.push_back("--detach-sign");
            break;
        case Product::conventional:
            args.insert(args.end(), {"--no-symkey-cache", "--symmetric"});
            break;
    }
    args.push_back("--");
    args.push_back(plan.input);
    return args;
}

GpgCall product_call(const Session& session, const Plan& plan, const Parties& parties,
                     const std::string& written) {
    GpgCall call;
    call.args = product_arguments(session, plan, written, parties.signer, parties.recipients);
    call.inherit_stdout = plan.to_stdout;
    std::size_t overrides = static_cast<std::size_t>(
        std::count_if(parties.recipients.begin(), parties.recipients.end(),
                      [](const Recipient& r) { return r.approved_anyway; }));
    if (overrides > 0) {
        // gpg asks about keys that are not fully valid even when the user
        // has already said yes to PGP's question; it gets that yes from
        // the command pipe, and never the terminal.
        call.batch = false;
        call.args.insert(call.args.begin(), "--no-tty");
        std::string answers;
        for (std::size_t i = 0; i < overrides; ++i)
            answers += "y\n";
        call.commands = answers;
    }
    return call;
}

}  // namespace

MessageRing GnupgRing::message_ring() {
    return load_message_ring(session_);
}

GpgHome GnupgRing::message_home(const std::string& input) {
    if (openpgp::is_pgp2_message(input, secret_ring_name(session_))) return session_.gpg1_for(ring_);
    return home_;
}

Production GnupgRing::make_product(const Plan& plan, Parties& parties, const std::string& written) {
    return run_product(session_, home_, product_call(session_, plan, parties, written), parties);
}

}  // namespace pgp26
