#pragma once

#include "core/files/file_dialog_service.h"

namespace korvo {

// The desktop's file dialogs over the active window.
class DesktopFileDialogs : public FileDialogService {
public:
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) override;
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override;
};

} // namespace korvo
