#pragma once

namespace korvo::sync {

// Whether the device can reach the server now. The connectivity service provides it; a write
// guard without one counts the device as offline.
class OnlineState {
public:
    virtual ~OnlineState() = default;
    virtual bool isOnline() const = 0;
};

} // namespace korvo::sync
