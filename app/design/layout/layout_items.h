#pragma once

class QLayout;

namespace korvo {

// Takes every item out of the layout; their widgets are hidden at once and deleted once the
// event that asked for it is over (a button among them may still be reporting its click).
void discardLayoutItems(QLayout *layout);

} // namespace korvo
