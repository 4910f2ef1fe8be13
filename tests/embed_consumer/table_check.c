/* Walks the table "tree": its order, each entry found by its path, and no
   entry for paths that are not in it; writes each entry's data to
   <index>.out and prints "<index> <size> <original size> <path in hex>".
   With the words <alignment> and "text" it checks that each entry's data
   starts at a multiple of the alignment and is followed by a 0 byte. The
   table "empty", included in the same unit, is checked empty. C89 to C++2b. */
#include "tree.h"
#include "empty.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failed(const char *what, const char *path)
{
    fprintf(stderr, "%s: %s\n", what, path != NULL ? path : "(null)");
    return 1;
}

/* NULL, or the entry whose path is exactly the one asked for. */
static int found_right(const struct kormelt_file *found, const char *path)
{
    return found == NULL || strcmp(found->path, path) == 0;
}

static int check_entry(size_t i, unsigned long alignment, int text)
{
    const struct kormelt_file *file = &tree[i];
    char name[40];
    char other[4096 + 2];
    size_t length = strlen(file->path);
    const char *c;
    FILE *out;
    int bad = 0;
    if (i > 0 && strcmp(tree[i - 1].path, file->path) >= 0)
        bad |= failed("not in strcmp order", file->path);
    if (tree_find(file->path) != file)
        bad |= failed("not found by its path", file->path);
    /* A prefix, and the path as a folder's. */
    if (length < sizeof other - 1) {
        memcpy(other, file->path, length + 1);
        other[length - 1] = '\0';
        if (!found_right(tree_find(other), other))
            bad |= failed("a prefix found another entry", file->path);
        other[length - 1] = file->path[length - 1];
        other[length] = '/';
        other[length + 1] = '\0';
        if (tree_find(other) != NULL)
            bad |= failed("found with a slash after it", file->path);
    }
    if ((size_t)file->data % alignment != 0)
        bad |= failed("not aligned", file->path);
    if (text && file->data[file->size] != 0)
        bad |= failed("no 0 byte after the data", file->path);
    sprintf(name, "%lu.out", (unsigned long)i);
    out = fopen(name, "wb");
    if (out == NULL || fwrite(file->data, 1, file->size, out) != file->size || fclose(out) != 0)
        bad |= failed("cannot write its data", file->path);
    printf("%lu %lu %lu ", (unsigned long)i, (unsigned long)file->size, (unsigned long)file->original_size);
    for (c = file->path; *c != '\0'; ++c)
        printf("%02x", (unsigned)(unsigned char)*c);
    printf("\n");
    return bad;
}

#if defined(__cplusplus) && __cplusplus >= 201703L
#include <string>

/* The views and the lookup by string_view agree with C's, and the lookup
   is constexpr. */
static constexpr kormelt_file demo[] = {{"a", nullptr, 0, 0}, {"b/c", nullptr, 0, 0}};
static_assert(kormelt::find(demo, 2, "b/c") == &demo[1], "a constexpr lookup");
static_assert(kormelt::find(demo, 2, "b") == nullptr, "a constexpr lookup of a prefix");
static_assert(kormelt::path(demo[0]) == "a", "a constexpr path");
#if __cplusplus >= 202002L
static_assert(kormelt::bytes(demo[0]).empty(), "a constexpr span");
#endif

static int check_views()
{
    int bad = 0;
    for (size_t i = 0; i < tree_count; ++i) {
        const kormelt_file &file = tree[i];
        const std::string_view path = kormelt::path(file);
        if (tree_find(path) != &file || tree_find(std::string(path) + '\0') != nullptr)
            bad |= failed("the string_view lookup differs", file.path);
        if (kormelt::text(file).size() != file.size ||
            (file.size > 0 && kormelt::text(file).data() != reinterpret_cast<const char *>(file.data)))
            bad |= failed("the text view differs", file.path);
#if __cplusplus >= 202002L
        if (kormelt::bytes(file).data() != file.data || kormelt::bytes(file).size() != file.size)
            bad |= failed("the span differs", file.path);
#endif
    }
    static_assert(noexcept(tree_find(std::string_view())) && noexcept(tree_find("")), "lookups throw nothing");
    return bad;
}
#endif

int main(int argc, char **argv)
{
    static const char *const absent[] = {"", "/", "nope", "a", "a/", "a/b/", "./index.html", "/index.html",
                                         "index.html/", "index.htm", "index.html\n", "INDEX.HTML", "nothing"};
    unsigned long alignment = argc > 1 ? strtoul(argv[1], NULL, 10) : 1;
    int text = argc > 2 && strcmp(argv[2], "text") == 0;
    int bad = 0;
    size_t i;
    for (i = 0; i < tree_count; ++i)
        bad |= check_entry(i, alignment, text);
    for (i = 0; i < sizeof absent / sizeof absent[0]; ++i)
        if (tree_find(absent[i]) != NULL)
            bad |= failed("found what is not there", absent[i]);
    if (tree_find(NULL) != NULL || tree[tree_count].path != NULL)
        bad |= failed("no empty entry after the last, or NULL found", "");
    if (empty_count != 0 || empty[0].path != NULL || empty_find("") != NULL || empty_find("a") != NULL)
        bad |= failed("the empty table is not empty", "");
#if defined(__cplusplus) && __cplusplus >= 201703L
    bad |= check_views();
#endif
    return bad;
}
