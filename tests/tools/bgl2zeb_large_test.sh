#!/usr/bin/env bash
# bgl2zeb on the largest files the converter writes, in both shapes of their
# object section (bench/make_large_package.cpp): the package it makes
# converts to the very same three files. Arguments: the folder of the built
# programs.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for shape in repeated-rows one-row-objects; do
  "$bin/make_large_package" BIG.zeb "$shape"
  "$bin/zeb2bgl" BIG > /dev/null
  "$bin/bgl2zeb" BIG -o BACK.zeb
  "$bin/zeb2bgl" BACK > /dev/null
  for n in 1 3 4; do
    cmp BIG-zeb$n.bgl BACK-zeb$n.bgl || { echo "$shape: BACK-zeb$n.bgl differs"; exit 1; }
  done
  echo "$shape: $(stat -c %s BIG-zeb1.bgl) bytes of -zeb1 came back byte for byte"
  rm -f ./*.bgl ./*.zeb
done
