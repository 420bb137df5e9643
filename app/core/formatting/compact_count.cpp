#include "core/formatting/compact_count.h"

#include "core/utils/number_text.h"

namespace korvo {

QString formatCompactCount(long long count)
{
    if (count < 1000) {
        return QString::number(count);
    }
    if (count <= 999999) {
        return number_text::fixed(static_cast<double>(count) / 1000.0, 1) + u'K';
    }
    return number_text::fixed(static_cast<double>(count) / 1000000.0, 1) + u'M';
}

} // namespace korvo
