/* Sends the embedded file out of the UART, once, after reset, then the
   page index.html of the embedded folder pages/ and the path of each of its
   files, a line each. */
#include "kormelt/pages.h"
#include "kormelt/splash.h"

#include <stdint.h>
#include <string.h>

#define UART0_DATA (*(volatile uint32_t *)0x4000C000u)

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];

static void send(const unsigned char *data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        UART0_DATA = data[i];
}

int main(void)
{
    send(splash, splash_size);
    const struct kormelt_file *page = pages_find("index.html");
    if (page != NULL)
        send(page->data, page->size);
    for (size_t i = 0; i < pages_count; ++i) {
        send((const unsigned char *)pages[i].path, strlen(pages[i].path));
        send((const unsigned char *)"\n", 1);
    }
    for (;;) {
    }
}

void reset_handler(void)
{
    memcpy(_sdata, _sidata, (size_t)((char *)_edata - (char *)_sdata));
    memset(_sbss, 0, (size_t)((char *)_ebss - (char *)_sbss));
    main();
}

__attribute__((section(".vectors"), used))
static const uintptr_t vectors[] = {(uintptr_t)_estack, (uintptr_t)reset_handler};
