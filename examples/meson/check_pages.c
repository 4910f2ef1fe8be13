/* Compares each file of the embedded table with the file of that path
   under the folder named on the command line; each further word is a path
   that the table must hold. */
#include "kormelt/pages.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    size_t i, n;
    int c, same = 1;
    char path[4096];

    if (argc < 2) {
        fprintf(stderr, "usage: check_pages <folder that was embedded> [path]...\n");
        return 2;
    }
    for (i = 0; i < pages_count; ++i) {
        FILE *f;
        if (strlen(argv[1]) + strlen(pages[i].path) + 2 > sizeof path)
            return 2;
        sprintf(path, "%s/%s", argv[1], pages[i].path);
        f = fopen(path, "rb");
        for (n = 0; f != NULL && (c = getc(f)) != EOF; ++n)
            same &= n < pages[i].size && c == pages[i].data[n];
        same &= f != NULL && n == pages[i].size && pages_find(pages[i].path) == &pages[i];
        if (f != NULL)
            fclose(f);
    }
    for (c = 2; c < argc; ++c)
        same &= pages_find(argv[c]) != NULL;
    if (!same) {
        fprintf(stderr, "the embedded table differs from %s\n", argv[1]);
        return 1;
    }
    return 0;
}
