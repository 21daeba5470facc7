# The fuzz targets, shared by the libFuzzer build (fuzz/CMakeLists.txt) and
# the corpus replay tests of the ordinary build.
set(TAMSEL_FUZZ_TARGETS pod_list_reader count_conversion round_trip track_probe)
