/* The obvious C program randgraph is measured against: printf per edge,
   rand per draw, a hardware division per node number. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        printf("Usage: %s <n> <m>", argv[0]);
        return 0;
    }
    int n = atoi(argv[1]);
    int m = atoi(argv[2]);
    srand((unsigned)time(NULL));
    puts("graph G\n{");
    puts("   node [shape=\"circle\"]");
    for (int i = 0; i < n; i++) {
        int node1 = rand() % m;
        int node2 = rand() % m;
        printf("   %d -- %d\n", node1, node2);
    }
    puts("}");
    return 0;
}
