#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace korvo {

struct ScannerDeviceIdentity {
    QString name; // the computer's name
};

// The computer's name as phones see it, read once per process.
class ScannerDeviceIdentityService {
public:
    // Reads the name from the platform; may throw.
    using NameReader = std::function<QString()>;
    explicit ScannerDeviceIdentityService(NameReader reader = {});

    // "Korvo" when reading fails, for the rest of the process too.
    ScannerDeviceIdentity resolve();

private:
    NameReader m_reader;
    std::optional<ScannerDeviceIdentity> m_resolved;
};

} // namespace korvo
