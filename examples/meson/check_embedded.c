/* Compares the embedded bytes with the file named on the command line. */
#include <stdio.h>
#include <string.h>

static const unsigned char embedded[] =
#include "embedded.inc"

int main(int argc, char **argv)
{
    static unsigned char file[sizeof embedded + 1];
    FILE *f = argc == 2 ? fopen(argv[1], "rb") : NULL;
    size_t n;

    if (!f) {
        fprintf(stderr, "usage: check_embedded <file that was embedded>\n");
        return 2;
    }
    n = fread(file, 1, sizeof file, f);
    fclose(f);
    if (n != sizeof embedded || memcmp(file, embedded, n) != 0) {
        fprintf(stderr, "the embedded bytes differ from %s\n", argv[1]);
        return 1;
    }
    return 0;
}
