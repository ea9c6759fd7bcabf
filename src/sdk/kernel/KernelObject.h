#pragma once

class Kernel;

// The kernel's persistent object as the boot scene carries it: the Kernel, and below it the
// analytics front with remote configuration (defaults from "data/remote_defaults"), the
// attribution and social fronts and the ad policy. Made once per process; later calls return the
// kernel that exists.
Kernel* BuildKernelObject();
