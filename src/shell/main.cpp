// The show's entry point. It takes no command line and reads no configuration.
#include "shell/app.h"

int main() {
    return runDemo();
}
