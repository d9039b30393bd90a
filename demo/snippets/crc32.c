/* CRC-32 (the zlib polynomial) of a buffer, with a table built on first use. */
#include <stddef.h>

unsigned long crc32_of(const unsigned char *p, size_t n)
{
    static unsigned long table[256];
    static int ready = 0;
    unsigned long crc = 0xFFFFFFFFUL;
    if (!ready) {
        unsigned long c;
        int i, k;
        for (i = 0; i < 256; i++) {
            c = (unsigned long)i;
            for (k = 0; k < 8; k++)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320UL : c >> 1;
            table[i] = c;
        }
        ready = 1;
    }
    while (n--)
        crc = table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFUL;
}
