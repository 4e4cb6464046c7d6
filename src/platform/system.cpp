// Sleeping and the environment test.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"

void platformSleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool platformEnvironmentSet(const char* name) {
    return std::getenv(name) != nullptr;
}
