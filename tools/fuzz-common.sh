# Shared by tools/fuzz-smoke.sh and tools/fuzz-campaign.sh: the libFuzzer options of
# each target. Inputs are kept short where the reader's cost grows with the input
# (the XML of levels, descriptors), so that a million runs take minutes.
# A smaller AddressSanitizer quarantine than the default 256 MB: freed memory comes back
# at once instead of fresh pages, which saves the page faults that otherwise cost the
# targets three quarters of their speed; a use after free is still caught while the
# freed block is among the last megabyte freed (the readers' objects are small).
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=1}

fuzz_options() {
  local common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
  case "$1" in
    xml | level) echo "${common[@]}" -max_len=4096 ;;
    wav) echo "${common[@]}" -max_len=12000 ;;
    descriptor | image_png | image_jpeg | ogg) echo "${common[@]}" -max_len=4096 ;;
    *) echo "${common[@]}" -max_len=1024 ;;
  esac
}
