#!/usr/bin/env bash
# Builds the Tarnwell VST3 plug-in in Release and installs it into ~/.vst3.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ensure_packages "${build_packages[@]}"

build_dir="$repo_root/build/release"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target Tarnwell_VST3 --parallel "$jobs"

bundle="$build_dir/processor/Tarnwell_artefacts/Release/VST3/Pellumar Tarnwell.vst3"
install_dir="$HOME/.vst3"
mkdir -p "$install_dir"
rm -rf "$install_dir/Pellumar Tarnwell.vst3"
cp -R "$bundle" "$install_dir/"
echo "Installed: $install_dir/Pellumar Tarnwell.vst3"
