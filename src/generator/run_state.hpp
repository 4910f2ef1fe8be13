#pragma once

// What a run for a directory depends on, in one line: its words, the
// generator itself, and the time and size of every folder and file it
// reads. A run whose stamp holds the same line has nothing to do, so that a
// build tool that cannot follow a depfile may run it every time.

#include "generator/arguments.hpp"
#include "generator/walk.hpp"

#include <string>

std::string run_state(const embed_request& request, const directory_contents& contents);

// Whether the file holds exactly that text.
bool file_holds(const char* path, const std::string& text);
