#pragma once

// What kormelt-embed decides about a folder without looking at it: which
// paths the --files patterns take, and the depfile that tells make and
// Ninja what a run read.

#include <span>
#include <string>
#include <string_view>

// Whether the pattern names the path; both are relative to the folder,
// with / between their parts. * stands for any run of characters but /, ?
// for one character (UTF-8), and ** as a whole part for any number of
// parts, none too; every other character stands for itself, and case
// counts. A leading dot is a character like any other.
bool glob_matches(std::string_view pattern, std::string_view path);

// A pattern that can name a path: not empty, not absolute, and without an
// empty, . or .. part.
bool glob_is_valid(std::string_view pattern);

// Whether make and Ninja both read the path back from a depfile as it is.
// Ninja's reader ends a name at a quote, an apostrophe, & ; | < > ^ ` * ?
// and control characters, and make reads = % [ ] : and a name like
// lib(member) its own way, so those can not be named; a blank, # and $ can.
bool depfile_can_name(std::string_view path);

// The rule "target: dependencies", then an empty rule for each dependency,
// so that make takes a file that is gone for a change, not a missing rule.
// Every path must be one that depfile_can_name.
std::string depfile_text(std::string_view target, std::span<const std::string> dependencies);
