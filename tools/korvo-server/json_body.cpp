#include "json_body.h"

#include <cmath>

namespace korvo::server::json_body {

std::optional<Json> read(const QByteArray &raw, QString *error)
{
    bool tooDeep = false;
    bool notFinite = false;
    // The callback parser keeps its own stack; discarding at the limit stops anything deeper
    // from being built, and the rest of the input is only scanned.
    const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json &parsed) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
            if (depth + 1 > kMaxDepth) {
                tooDeep = true;
                return false;
            }
        } else if (event == Json::parse_event_t::value && parsed.is_number_float()
            && !std::isfinite(parsed.get<double>())) {
            notFinite = true;
        }
        return true;
    };
    Json parsed = Json::parse(raw.constData(), raw.constData() + raw.size(), check, false);
    const auto refuse = [error](const QString &why) -> std::optional<Json> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    if (tooDeep) {
        return refuse(QStringLiteral("The body is nested more than %1 levels deep.").arg(kMaxDepth));
    }
    if (parsed.is_discarded()) {
        return refuse(QStringLiteral("Malformed JSON body."));
    }
    if (notFinite) {
        return refuse(QStringLiteral("The body holds a number out of range."));
    }
    return parsed;
}

} // namespace korvo::server::json_body
