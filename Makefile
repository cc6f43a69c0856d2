# Every target first makes sure the machine has what it needs (scripts/install-deps).
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
CMAKE_FLAGS := -DTALLIO_WERROR=$(WERROR)

RELEASE_DIR := build/release
E2E_DIR := build/e2e
PACKAGE_DIR := build/package

.PHONY: all deps ui build e2e-build package run test lint test-native test-ui test-e2e test-package bench format clean

all: build

deps:
	@scripts/install-deps

ui: deps
	cd ui && npm run build

# The shipped program: build/release/tallio-local.
build: ui
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DTALLIO_AUTOMATION=OFF -DTALLIO_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The same program with WebKit automation allowed, plus the native test suites.
e2e-build: ui
	cmake -S . -B $(E2E_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIO_AUTOMATION=ON -DTALLIO_BUILD_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(E2E_DIR) -j $(JOBS)

# The Debian package, build/package/tallio-local_<version>_<arch>.deb, installing under /usr.
package: ui
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DTALLIO_AUTOMATION=OFF -DTALLIO_BUILD_TESTS=OFF -DTALLIO_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB

run: build
	$(RELEASE_DIR)/tallio-local

# The gates run first: any lint or formatting error stops the run before the suites.
test: lint e2e-build package
	$(MAKE) --no-print-directory test-native test-ui test-e2e test-package

# The page's types (translation keys included), ESLint (type-aware rules, hooks, import direction
# and cycles), Prettier and clang-format, all checking only.
lint: deps
	cd ui && npm run typecheck
	cd ui && npm run lint
	cd ui && npm run format:check
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp')

test-native:
	ctest --test-dir $(E2E_DIR) --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npm run typecheck && npm test

test-e2e:
	cd e2e && npm test

# Checks the desktop entry, the AppStream data and the package, and installs it once.
test-package:
	scripts/check-package $(PACKAGE_DIR)

bench: ui
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTALLIO_AUTOMATION=ON -DTALLIO_BUILD_TESTS=OFF -DTALLIO_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build/bench -j $(JOBS)
	bench/run

format: deps
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')
	cd ui && npm run format

clean:
	rm -rf build ui/dist
