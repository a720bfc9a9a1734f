# The browser build: the program compiled for WebAssembly with Debian's
# emscripten, the page backend (src/host/page.cpp) in the place of the
# window's, and zlib and libpng from Debian's sources. Called by the Makefile:
#   make -f web/web.mk NATIVE=build OUT=build-web OBJ=build-web-obj page checked
# NATIVE is a native build folder: its generators' outputs (the texts, the
# 8 x 8 font, hzk16 and egavga.bgi) are taken from there, never built by emcc.
# `page` is the release form in OUT; `checked` the same with the run-time
# checks that trap a broken wait (-sASSERTIONS) in OBJ/checked, for the tests.
NATIVE ?= build
OUT ?= build-web
OBJ ?= build-web-obj
export NODE_PATH := /usr/share/nodejs
EMCC ?= emcc
EMAR ?= emar

CORE_SOURCES := $(filter-out src/host/window_sdl.cpp src/host/native.cpp, \
  $(sort $(wildcard src/*/*.cpp))) cli/gsgtool.cpp cli/photo.cpp web/upload.cpp
GEN_SOURCES := $(NATIVE)/gen/texts.cpp $(NATIVE)/gen/font8x8.cpp
ZLIB_SOURCES := adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil
PNG_SOURCES := png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
  pngwio pngwrite pngwtran pngwutil

OBJECTS := $(CORE_SOURCES:%.cpp=$(OBJ)/%.o) $(patsubst $(NATIVE)/gen/%.cpp,$(OBJ)/gen/%.o,$(GEN_SOURCES))
LIBS := $(OBJ)/libs/libpng.a $(OBJ)/libs/libz.a

CXXFLAGS := -std=c++20 -O2 -Wall -Wextra -Wno-missing-field-initializers -MMD -MP \
  -Isrc -Icli -I$(NATIVE)/gen -I$(OBJ)/libs/libpng -I$(OBJ)/libs/zlib -isystem $(OBJ)/libs/include
CFLAGS := -O2 -I$(OBJ)/libs/zlib

# The wait of the page backend is the one import that unwinds.
LINK_FLAGS := -O2 -sASYNCIFY -sASYNCIFY_IMPORTS='["page_wait"]' -sASYNCIFY_STACK_SIZE=131072 \
  -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -lidbfs.js \
  -sEXPORTED_FUNCTIONS='["_main","_malloc","_free","_PageSnapshot","_PageFigures","_PageImportPng"]' \
  -sEXPORTED_RUNTIME_METHODS='["FS"]' \
  --js-library web/library.js --pre-js web/pre.js \
  --preload-file $(NATIVE)/hzk16@/runtime/hzk16 --preload-file $(NATIVE)/egavga.bgi@/runtime/egavga.bgi
CHECKED_FLAGS := -sASSERTIONS

.PHONY: page checked
page: $(OUT)/index.html $(OUT)/quilmara.js
checked: $(OBJ)/checked/index.html $(OBJ)/checked/quilmara.js

# The release form: the folder holds the page, the module and its data only.
$(OUT)/quilmara.js: $(OBJECTS) $(LIBS) web/library.js web/pre.js $(NATIVE)/hzk16 $(NATIVE)/egavga.bgi
	@mkdir -p $(OBJ)/link
	@echo "Linking the page ($(OUT))"
	@cd $(OBJ)/link && rm -f quilmara.*
	@$(EMCC) $(LINK_FLAGS) $(OBJECTS) $(LIBS) -o $(OBJ)/link/quilmara.js
	@mkdir -p $(OUT)
	@rm -f $(OUT)/quilmara.*
	@cp $(OBJ)/link/quilmara.js $(OBJ)/link/quilmara.wasm $(OBJ)/link/quilmara.data $(OUT)/

$(OBJ)/checked/quilmara.js: $(OBJECTS) $(LIBS) web/library.js web/pre.js $(NATIVE)/hzk16 $(NATIVE)/egavga.bgi
	@mkdir -p $(OBJ)/checked
	@echo "Linking the checked page ($(OBJ)/checked)"
	@$(EMCC) $(LINK_FLAGS) $(CHECKED_FLAGS) $(OBJECTS) $(LIBS) -o $@

$(OUT)/index.html $(OBJ)/checked/index.html: web/index.html
	@mkdir -p $(dir $@)
	@cp $< $@

$(OBJ)/%.o: %.cpp $(OBJ)/libs/zlib/zlib.h
	@mkdir -p $(dir $@)
	@echo "emcc $<"
	@$(EMCC) $(CXXFLAGS) -c $< -o $@

$(OBJ)/gen/%.o: $(NATIVE)/gen/%.cpp $(OBJ)/libs/zlib/zlib.h
	@mkdir -p $(dir $@)
	@echo "emcc $<"
	@$(EMCC) $(CXXFLAGS) -c $< -o $@

# zlib and libpng from Debian's sources (web/fetch-libs), and stb_image_resize
# from Debian's libstb-dev, which quilmara-gsg's conversion compiles in.
$(OBJ)/libs/zlib/zlib.h $(OBJ)/libs/libpng/png.h &:
	@web/fetch-libs $(OBJ)/libs
	@mkdir -p $(OBJ)/libs/include/stb
	@cp /usr/include/stb/stb_image_resize.h $(OBJ)/libs/include/stb/

$(OBJ)/libs/libz.a: $(OBJ)/libs/zlib/zlib.h
	@echo "Building zlib for the page"
	@cd $(OBJ)/libs/zlib && for f in $(ZLIB_SOURCES); do $(EMCC) $(CFLAGS) -c $$f.c -o $$f.o & done; wait
	@rm -f $@ && $(EMAR) rcs $@ $(ZLIB_SOURCES:%=$(OBJ)/libs/zlib/%.o)

$(OBJ)/libs/libpng.a: $(OBJ)/libs/libpng/png.h $(OBJ)/libs/zlib/zlib.h
	@echo "Building libpng for the page"
	@cd $(OBJ)/libs/libpng && for f in $(PNG_SOURCES); do $(EMCC) $(CFLAGS) -I. -I../zlib -c $$f.c -o $$f.o & done; wait
	@rm -f $@ && $(EMAR) rcs $@ $(PNG_SOURCES:%=$(OBJ)/libs/libpng/%.o)

-include $(OBJECTS:.o=.d)
