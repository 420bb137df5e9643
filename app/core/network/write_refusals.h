#pragma once

// The write refusals live with the other failure classes, where the database layer may include them.
#include "core/errors/write_refusals.h"
