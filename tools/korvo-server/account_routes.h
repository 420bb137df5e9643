#pragma once

#include "api_types.h"

#include <optional>

namespace korvo::server {

class MailOutbox;
class RecordStore;
class ResourceService;
class RouteTable;

namespace account_routes {

// Lifetimes and limits of the e-mailed codes.
constexpr int kCodeLifeSeconds = 600;
constexpr int kResendAfterSeconds = 60;
constexpr int kCodeAttempts = 5;
constexpr int kResetTokenLifeSeconds = 900;
constexpr int kMinPasswordLength = 8;

// The account routes that need no session (registration, e-mail verification, the forgotten
// password, the partner code check) and those of a signed-in account (its devices, the change
// of password, the push token). Added before the generic collection routes.
void addRoutes(RouteTable &routes, RecordStore &store, ResourceService &resources, MailOutbox &mail);

// Sign-in's refusal of an account whose e-mail address is not verified yet (403 with the code
// "EMAIL_NOT_VERIFIED", the user id and the address); none for every other account.
std::optional<ApiResponse> refuseUnverified(const RecordStore &store, std::int64_t userId);

// Sign-in's note of the device it came from (by its fingerprint); none without one.
void recordDevice(RecordStore &store, const ApiRequest &request, const Session &session, const Json &user);

} // namespace account_routes
} // namespace korvo::server
