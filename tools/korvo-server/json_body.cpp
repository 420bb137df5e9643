#include "json_body.h"

namespace korvo::server::json_body {

std::optional<Json> read(const QByteArray &raw, QString *error)
{
    bool tooDeep = false;
    // The callback parser keeps its own stack; discarding at the limit stops anything deeper
    // from being built, and the rest of the input is only scanned.
    const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            && depth + 1 > kMaxDepth) {
            tooDeep = true;
            return false;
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
    return parsed;
}

} // namespace korvo::server::json_body
