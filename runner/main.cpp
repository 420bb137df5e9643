#include "bootstrap.h"

int main(int argc, char **argv)
{
    return korvo::runApp(argc, argv);
}
