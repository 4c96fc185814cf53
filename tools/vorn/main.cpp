// vorn: properties of nitrogen-argon-oxygen mixtures at the terminal.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
    // The streams buffer on their own: standard input is read as it arrives
    // (a batch from a pipe is computed chunk by chunk), and a failed write to
    // standard output sets the stream's error state with errno.
    std::ios::sync_with_stdio(false);
    return vorn::cli::run(argc, argv, std::cin, std::cout, std::cerr);
}
