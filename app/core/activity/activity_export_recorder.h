#pragma once

#include "core/activity/activity_logger.h"
#include "core/export/excel_export_helper.h"
#include "core/utils/detached_task.h"

namespace korvo {

// A finished export becomes an activity record; the save it follows never waits for the log.
class ActivityExportRecorder final : public ExportRecorder {
public:
    explicit ActivityExportRecorder(ActivityLogger &logger)
        : m_logger(logger)
    {
    }
    void logExport(const QString &format, const QString &name) override
    {
        startDetached(m_logger.logExport(format, name), QStringLiteral("ActivityExportRecorder"));
    }

private:
    ActivityLogger &m_logger;
};

} // namespace korvo
