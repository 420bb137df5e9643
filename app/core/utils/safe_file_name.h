#pragma once

#include <QString>

namespace korvo::safe_file_name {

// A file-name stem made from data: letters, digits, "-" and "_" kept, every run of other
// characters one "_", no "_" at either end; nothing left gives "export".
QString stem(const QString &text);

// A whole file name: its stem as above and its extension (letters and digits after the last
// "."); "Q1/Q2 report.pdf" gives "Q1_Q2_report.pdf".
QString fileName(const QString &text);

} // namespace korvo::safe_file_name
