/*
 * Copies the embedded logo bytes to standard output; a short write exits 1.
 */
#include "kormelt/logo.h"

#include <stdio.h>

int main(void)
{
    return fwrite(logo, 1, logo_size, stdout) == logo_size ? 0 : 1;
}
