// The CPUs this process may run on, as nproc counts them: those of its
// affinity mask, and no more than a CPU quota set on it allows. Threads
// beyond them only wait their turn.
#ifndef TESSALY_PIPELINE_USABLE_CPUS_H
#define TESSALY_PIPELINE_USABLE_CPUS_H

namespace tessaly {

// At least 1.
unsigned UsableCpus();

}  // namespace tessaly

#endif
