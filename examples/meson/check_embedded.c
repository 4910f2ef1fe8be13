/* Compares the embedded bytes with the file named on the command line. */
#include "kormelt/embedded.h"

#include <stdio.h>

int main(int argc, char **argv)
{
    FILE *f = argc == 2 ? fopen(argv[1], "rb") : NULL;
    size_t n = 0;
    int c, same = 1;

    if (!f) {
        fprintf(stderr, "usage: check_embedded <file that was embedded>\n");
        return 2;
    }
    for (; (c = getc(f)) != EOF; ++n)
        same &= n < embedded_size && c == embedded[n];
    fclose(f);
    if (!same || n != embedded_size) {
        fprintf(stderr, "the embedded bytes differ from %s\n", argv[1]);
        return 1;
    }
    return 0;
}
