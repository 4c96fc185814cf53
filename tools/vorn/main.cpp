// vorn: properties of nitrogen-argon-oxygen mixtures at the terminal.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) { return vorn::cli::run(argc, argv, std::cin, std::cout, std::cerr); }
