// kormelt-embed: one run writes all that a program needs to embed one file:
// a copy of the file, its C listing, a header that declares the array and
// its size, and the one source that defines them the fastest way the
// compiler that compiles it has; with --directory, the same for a table of
// the files of a directory. It prints nothing unless it fails.

#include "driver/platform.hpp"
#include "embed/embed_text.hpp"
#include "generator/arguments.hpp"
#include "generator/directory.hpp"
#include "generator/outputs.hpp"

int main(int argc, char** argv)
{
    const embed_request request = read_arguments(all_command_words(argc, argv));
    if (request.listing != nullptr) {
        // A listing alone, which a build can take as the tool's, written
        // under another name first so that a failed run leaves none.
        const std::string listing = request.listing;
        list_file(request.file, listing + ".part", request.list_form);
        replace(listing);
        return 0;
    }
    if (request.directory) {
        embed_directory(request);
        return 0;
    }
    const std::string stem = std::string(request.folder) + "/" + request.name;
    open_file_to_embed(request.file);
    make_folder(request.folder);

    // The listing is made from the copy, so that the two and the hash in
    // the source hold the same bytes although the file changes meanwhile.
    const copied copy = copy_file(request.file, stem + ".bin.part");
    const std::uint64_t size = list_file(stem + ".bin.part", stem + ".inc.part", dialect::c);
    const std::string copy_path = absolute_path(stem + ".bin");
    const embedded_file file{request.name, size, copy.hash, copy_path};
    write_text(stem + ".h.part", header_text(request.name, request.options));
    write_text(stem + ".c.part", source_text(file, request.options));

    for (const char* suffix : {".bin", ".inc", ".h", ".c"})
        replace_if_changed(stem + suffix);
    if (request.stamp != nullptr)
        write_text(request.stamp, "kormelt-embed wrote " + stem + "\n");
    return 0;
}
