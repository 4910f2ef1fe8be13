#pragma once

#include "embed/embed_text.hpp"
#include "listing/listing.hpp"

#include <span>
#include <vector>

// What one run of kormelt-embed is asked to do.
struct embed_request {
    const char* name;   // the array's C identifier, or the table's
    const char* file;   // the file to embed, or the directory with --directory
    const char* folder; // where <name>.c, .h, .inc and .bin go
    const char* stamp;  // written on every successful run, or null
    embed_options options;
    const char* listing; // with --list, the listing alone, in list_form
    dialect list_form;
    bool directory;                  // a table of the files of a directory
    std::vector<const char*> globs;  // the files it takes; none for all
    bool gzip;                       // each entry's data is its gzip stream
    const char* depfile;             // names what the run read, or null
    std::span<const char* const> words; // all of them, the program's name first
};

// The request the command words make. --help and --version end the process
// with status 0 once they have printed their text; any other mistake ends
// it with a message and status 3.
embed_request read_arguments(std::span<const char* const> words);

// Prints "kormelt-embed: " with the message and the subject, then ends the
// process through fatal_error.
[[noreturn]] void embed_error(const char* message, std::string_view subject);
