#include "generator/directory.hpp"

#include "embed/embed_text.hpp"
#include "embed/folder_rules.hpp"
#include "generator/blob.hpp"
#include "generator/outputs.hpp"
#include "generator/run_state.hpp"
#include "generator/walk.hpp"

namespace {

// An output in the directory would be read again by the next run, and
// would change the directory on every run.
void refuse_outputs_inside(const embed_request& request)
{
    for (const char* output : {request.folder, request.stamp, request.depfile})
        if (output != nullptr && lies_inside(output, request.file))
            embed_error("an output may not lie in the directory it reads: ", output);
}

// Make and Ninja run the generator again when a folder changes, so when a
// file is added or removed, or when an embedded file changes. A path that
// a depfile cannot carry is left out and a file that never exists named
// instead, so that every build runs the generator: its outputs change only
// with their bytes, so nothing else is built again.
void write_depfile(const embed_request& request, const std::string& target, const directory_contents& contents)
{
    std::string directory = absolute_path(request.file);
    if (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    std::vector<std::string> read;
    bool left_out = false;
    for (const auto* paths : {&contents.folders, &contents.files})
        for (const std::string& path : *paths) {
            const std::string full = path.empty() ? directory : directory + "/" + path;
            if (depfile_can_name(full))
                read.push_back(full);
            else
                left_out = true;
        }
    if (left_out)
        read.push_back(target + ".rerun");
    write_text(request.depfile, depfile_text(target, read));
}

bool outputs_exist(const std::string& stem)
{
    for (const char* suffix : {".bin", ".inc", ".h", ".c"})
        if (!file_exists(stem + suffix))
            return false;
    return true;
}

} // namespace

void embed_directory(const embed_request& request)
{
    const std::string stem = std::string(request.folder) + "/" + request.name;
    // The depfile names the stamp, which a build rule lists first, or else
    // the source, as the words spell them.
    const std::string target = request.stamp != nullptr ? request.stamp : stem + ".c";
    if (request.depfile != nullptr && !depfile_can_name(target))
        embed_error("a depfile cannot name ", target);
    refuse_outputs_inside(request);
    const directory_contents contents = walk_directory(request.file, request.globs);
    const std::string stamp_text = "kormelt-embed wrote " + stem + " from state " + run_state(request, contents) + "\n";
    if (request.stamp != nullptr && file_holds(request.stamp, stamp_text) && outputs_exist(stem)) {
        if (request.depfile != nullptr)
            write_depfile(request, target, contents);
        return;
    }
    make_folder(request.folder);

    const blob_layout blob =
        write_blob(request.file, contents.files, stem + ".bin.part", request.options, request.gzip);
    list_file(stem + ".bin.part", stem + ".inc.part", dialect::c);
    const std::string copy_path = absolute_path(stem + ".bin");
    const std::string symbol = blob_name(request.name);
    const embedded_file blob_file{symbol, blob.size, blob.hash, copy_path};
    write_text(stem + ".h.part", table_header_text(request.name, request.options));
    write_text(stem + ".c.part", table_source_text(request.name, blob.entries, blob_file, request.options));

    for (const char* suffix : {".bin", ".inc", ".h", ".c"})
        replace_if_changed(stem + suffix);
    if (request.depfile != nullptr)
        write_depfile(request, target, contents);
    if (request.stamp != nullptr)
        write_text(request.stamp, stamp_text);
}
