# Warning flags for the project's own targets (JUCE targets also get
# juce::juce_recommended_warning_flags).
add_library(tarnwell_warnings INTERFACE)
target_compile_options(tarnwell_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wunused)

# The engine's float arithmetic and its order are part of its behaviour:
# no reassociation, no fused multiply-add.
add_library(tarnwell_strict_float INTERFACE)
target_compile_options(tarnwell_strict_float INTERFACE -fno-fast-math -ffp-contract=off)
