# Sourced by the scripts that build, test or check in parallel. CMAKE_BUILD_PARALLEL_LEVEL, which the build honours by
# itself, caps the tests, clang-format and clang-tidy as well; unset or empty, each takes every core.

# Prints how many jobs may run at once, or fails naming the variable when it holds no whole number above zero.
parallel_jobs() {
    local level=${CMAKE_BUILD_PARALLEL_LEVEL-}
    if [[ -z $level ]]; then
        nproc
    elif [[ $level =~ ^[1-9][0-9]*$ ]]; then
        echo "$level"
    else
        echo "CMAKE_BUILD_PARALLEL_LEVEL must be a whole number above 0, not \"$level\"" >&2
        return 1
    fi
}
