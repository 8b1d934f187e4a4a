# Sourced by the benchmarks: makes their clips. Needs $build (the build directory).

# Writes a clip of the given kind: the pattern clips by make_clip, the camera-like ones by ffmpeg.
make_clip() {
  local clip=$1 size=$2 frames=$3 kind=$4 source
  # The gradients' colours and seed are given: left out, the source picks them at random and the
  # pan would differ from run to run. The grain goes on the picture in YUV: on the source's RGBA
  # it reaches the alpha too, and the clip comes out as coloured noise instead of a gradient. The
  # crop comes first, since 4:2:0 would round its odd height down.
  case $kind in
    camera-pan) source="gradients=size=1920x1080:rate=25:speed=0.02:c0=0x2f5f9f:c1=0xcfa46a:seed=1,crop=${size/x/:}:x='t*40':y='t*20',format=yuv420p,noise=alls=10:allf=t+u" ;;
    grain) source="testsrc2=size=$size:rate=25,noise=alls=12:allf=t+u" ;;
    mandelbrot) source="mandelbrot=size=$size:rate=25" ;;
    *) "$build/make_clip" "$clip" "$size" "$frames" "$kind" 2>/dev/null; return ;;
  esac
  ffmpeg -nostdin -v quiet -y -f lavfi -i "$source" -frames:v "$frames" -c:v mpeg4 -q:v 3 "$clip"
}

