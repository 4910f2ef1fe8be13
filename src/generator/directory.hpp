#pragma once

#include "generator/arguments.hpp"

// The run for --directory: the blob of the directory's files, its listing,
// the table's header and source, and the depfile and stamp when asked for.
void embed_directory(const embed_request& request);
