#pragma once

#include <QString>

namespace korvo::uuid_generator {

// A random UUID version 4 in lower-case 8-4-4-4-12 form (36 characters), drawn from the
// process's cryptographically secure random source. Keys of rows made on the device,
// devices and sessions all come from here.
QString generateUuidV4();

// Writes the 36 characters into `out` as UTF-16 without allocating; the table layer's
// insert path uses it.
void generateUuidV4Into(char16_t (&out)[36]);

} // namespace korvo::uuid_generator
