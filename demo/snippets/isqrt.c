/* Integer square root: the largest r with r * r <= n. */
unsigned long isqrt(unsigned long n)
{
    unsigned long r = 0, bit = 1UL << (sizeof(n) * 8 - 2);
    while (bit > n)
        bit >>= 2;
    while (bit != 0) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}
