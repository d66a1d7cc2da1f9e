// A class whose constructor sets members, compiled to ActionScript 3 byte code
// for the byte-code reader's tests.
@:keep
class Ship extends flash.display.MovieClip {
	public var speed:Int;
	public var label:String;

	public function new() {
		super();
		speed = 7;
		label = "jet";
	}
}
