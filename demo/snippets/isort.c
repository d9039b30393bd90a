/* Insertion sort of ints: quick for short or nearly sorted arrays. */
void insertion_sort(int *a, int n)
{
    int i, j, t;
    for (i = 1; i < n; i++) {
        t = a[i];
        for (j = i; j > 0 && a[j - 1] > t; j--)
            a[j] = a[j - 1];
        a[j] = t;
    }
}
