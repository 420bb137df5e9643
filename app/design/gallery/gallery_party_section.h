#pragma once

class QWidget;

namespace korvo {

// The gallery's customer and supplier pieces: details blocks, balance cards, sections and list
// pieces for a sample customer and supplier.
QWidget *galleryPartySection();

} // namespace korvo
