/* The size of a file in bytes, or -1 when it cannot be opened. */
#include <stdio.h>

long file_size(const char *name)
{
    long size;
    FILE *f = fopen(name, "rb");
    if (f == NULL)
        return -1L;
    fseek(f, 0L, SEEK_END);
    size = ftell(f);
    fclose(f);
    return size;
}
