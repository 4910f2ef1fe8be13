/* Sends the embedded file out of the UART, once, after reset. */
#include "kormelt/splash.h"

#include <stdint.h>
#include <string.h>

#define UART0_DATA (*(volatile uint32_t *)0x4000C000u)

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];

int main(void)
{
    for (size_t i = 0; i < splash_size; ++i)
        UART0_DATA = splash[i];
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
