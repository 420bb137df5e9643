#pragma once

#include "core/network/http_types.h"
#include "core/network/remote_failures.h"

#include <exception>
#include <optional>

namespace korvo {

// A connection blocked by TLS interception or a firewall, with a short code for the reason:
// "BAD_CERTIFICATE", the first OpenSSL-style code the TLS error names (such as
// "SELF_SIGNED_CERTIFICATE"), else "TLS_HANDSHAKE". None for any other failure.
std::optional<ConnectionBlockedException> detectBlockedConnection(const HttpFailure &failure);

// The remote failure class of a failed request, ready to throw, or null when none fits (a
// cancelled request, an unknown failure, an answer under 500 that no class names).
std::exception_ptr mapFailure(const HttpFailure &failure);

} // namespace korvo
