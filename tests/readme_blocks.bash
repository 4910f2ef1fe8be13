# What the tests that run the README's blocks as written share; sourced.

# The lines of the README's fenced block after the line <!-- marker -->.
#   readme_block <README.md> <marker>
readme_block() {
  sed -n "/<!-- $2 -->/,/^\`\`\`\$/p" "$1" | sed '1,2d;$d'
}

# A program named kormelt in a new folder put first on PATH, so that a block
# runs the tool by name: it runs the given words, which start the built tool
# through the emulator of a cross build where there is one.
#   kormelt_on_path <new folder> <command that runs kormelt>...
kormelt_on_path() {
  local bin=$1
  shift
  mkdir "$bin"
  program_on_path "$bin" kormelt "$@"
  export PATH="$bin:$PATH"
}

# A program of the given name in the folder that runs the given words.
#   program_on_path <folder> <name> <command>...
program_on_path() {
  local bin=$1 name=$2
  shift 2
  { echo '#!/usr/bin/env bash'; printf 'exec'; printf ' %q' "$@"; echo ' "$@"'; } >"$bin/$name"
  chmod +x "$bin/$name"
}
