/* Reverses a string in place and returns it. */
#include <string.h>

char *strrev_inplace(char *s)
{
    size_t i = 0, j = strlen(s);
    char t;
    while (j > i + 1) {
        j--;
        t = s[i]; s[i] = s[j]; s[j] = t;
        i++;
    }
    return s;
}
