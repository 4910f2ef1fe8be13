# The files that the tests of kormelt_embed and kormelt-embed embed; sourced.
# Each name is also the name of its array in tests/embed_consumer/check.c.
embed_names=(random_bytes utf8_text empty_file aligned_blob listed_bytes)

# Random bytes, then every bidirectional control followed by a high byte, so
# that the comment's pairs would copy each one whole; a UTF-8 text that
# holds what would end a C comment; an empty file; a short blob.
#   make_embed_fixtures <folder>
make_embed_fixtures() {
  mkdir -p "$1"
  RANDOM=7
  local bytes="" byte i control
  for ((i = 0; i < 4096; i++)); do printf -v byte '\\x%02x' $((RANDOM % 256)); bytes+=$byte; done
  for control in '\xe2\x80\xaa' '\xe2\x80\xab' '\xe2\x80\xac' '\xe2\x80\xad' '\xe2\x80\xae' '\xe2\x81\xa6' \
                 '\xe2\x81\xa7' '\xe2\x81\xa8' '\xe2\x81\xa9' '\xe2\x80\x8e' '\xe2\x80\x8f'; do
    bytes+="$control\\xc3"
  done
  printf "$bytes" >"$1/random_bytes.bin"
  cp "$1/random_bytes.bin" "$1/listed_bytes.bin"
  printf '日本語のテキスト「かな」\n*/ /* \\\r\nend' >"$1/utf8_text.txt"
  : >"$1/empty_file.bin"
  printf 'aligned\0blob\377' >"$1/aligned_blob.bin"
}

# Runs the generator for each fixture, as check.c expects it, into one
# folder.
#   generate_fixtures <fixtures> <folder> <command that runs kormelt-embed>...
generate_fixtures() {
  local fixtures=$1 folder=$2
  shift 2
  "$@" random_bytes "$fixtures/random_bytes.bin" "$folder"
  "$@" --text utf8_text "$fixtures/utf8_text.txt" "$folder"
  "$@" empty_file "$fixtures/empty_file.bin" "$folder"
  "$@" --align 64 --section .kormelt_blob aligned_blob "$fixtures/aligned_blob.bin" "$folder"
  "$@" --listing listed_bytes "$fixtures/listed_bytes.bin" "$folder"
}
