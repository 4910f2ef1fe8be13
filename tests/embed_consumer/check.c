/* Writes each embedded array back to a file named after it, as many bytes
   as its size says, and checks what the size leaves out: the 0 byte after
   a text, the one byte of an empty file, the alignment. C and C++ alike. */
#include "kormelt/aligned_blob.h"
#include "kormelt/empty_file.h"
#include "kormelt/listed_bytes.h"
#include "kormelt/random_bytes.h"
#include "kormelt/utf8_text.h"

#include <stdio.h>

static int put(const char *name, const unsigned char *bytes, size_t size)
{
    FILE *out = fopen(name, "wb");
    int written = out != NULL && fwrite(bytes, 1, size, out) == size;
    return out != NULL && fclose(out) == 0 && written;
}

int main(void)
{
    int ok = 1;
    ok &= put("random_bytes.out", random_bytes, random_bytes_size);
    ok &= put("utf8_text.out", utf8_text, utf8_text_size);
    ok &= put("empty_file.out", empty_file, empty_file_size);
    ok &= put("listed_bytes.out", listed_bytes, listed_bytes_size);
    ok &= put("aligned_blob.out", aligned_blob, aligned_blob_size);
    if (utf8_text[utf8_text_size] != 0 || empty_file[0] != 0) {
        fputs("no 0 byte after the text or in the empty array\n", stderr);
        ok = 0;
    }
    if ((size_t)aligned_blob % 64 != 0) {
        fputs("aligned_blob is not aligned to 64 bytes\n", stderr);
        ok = 0;
    }
    return ok ? 0 : 1;
}
